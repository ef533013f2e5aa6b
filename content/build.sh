#!/usr/bin/env bash
# Build the content pack into content/build/pack: sounds, music, particles, fonts and the text table
# (pipeline/build.py), then the images and skeletons (art/build.sh, when present), then cuts the pictures'
# transparent margins (pipeline/trim.py; LUMI_TRIM_PICTURES=0 builds the pack untrimmed). Incremental and
# safe to run again; extra arguments go to pipeline/build.py (--force, --only STEP, --update-readme).
set -euo pipefail
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
export LUMI_PACK_DIR="$HERE/build/pack"
mkdir -p "$LUMI_PACK_DIR"
python3 "$HERE/pipeline/build.py" "$@"
if [ -f "$HERE/art/build.sh" ]; then
  bash "$HERE/art/build.sh"
fi
python3 "$HERE/pipeline/trim.py" "$LUMI_PACK_DIR"
