#!/usr/bin/env bash
# Builds every picture, skeleton and atlas of the game into content/build/pack/.
# Incremental: a picture is rendered again only when its drawing changed.
set -euo pipefail
ART="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
CONTENT="$(dirname "$ART")"
PACK="${PACK_DIR:-${LUMI_PACK_DIR:-$CONTENT/build/pack}}"
WORK="${ART_WORK_DIR:-$CONTENT/build/art}"
JOBS="${JOBS:-$(nproc 2>/dev/null || echo 2)}"
mkdir -p "$PACK" "$WORK"

# Borrowed icon shapes (Twemoji, CC-BY 4.0). Optional: without them the
# generators draw their own shapes.
TWEMOJI_VERSION="15.0.0"
FAILED_MARK="$WORK/npm-install-failed"
if [ "${ART_NO_EMOJI:-0}" != "1" ] && [ ! -f "$ART/node_modules/@twemoji/svg/package.json" ]; then
  # After a failed attempt, wait a day before trying again so offline builds stay fast.
  if [ -f "$FAILED_MARK" ] && [ -z "$(find "$FAILED_MARK" -mmin +1440 2>/dev/null)" ]; then
    echo "art: @twemoji/svg not installed (last attempt failed); using own drawings" >&2
  elif command -v npm >/dev/null 2>&1; then
    if (cd "$ART" && timeout 60 npm install --no-save --no-audit --no-fund --no-package-lock \
          --loglevel=error "@twemoji/svg@$TWEMOJI_VERSION" >/dev/null 2>&1); then
      rm -f "$FAILED_MARK"
    else
      touch "$FAILED_MARK"
      echo "art: npm install of @twemoji/svg failed; using own drawings" >&2
    fi
  else
    echo "art: npm not found; using own drawings" >&2
  fi
fi

exec python3 "$ART/gen/build.py" "$PACK" "$WORK" --jobs "$JOBS" "$@"
