# The browser build (Emscripten): every library comes static from LUMI_WEB_PREFIX (scripts/web builds it
# from Debian's source packages). Emscripten's sysroot has an SDL2 config of its own pointing at its
# ports; the prefix goes first in every search so ours is found.
set(LUMI_WEB_PREFIX "" CACHE PATH "Prefix of the WebAssembly libraries (scripts/web sets it)")
if(NOT LUMI_WEB_PREFIX OR NOT EXISTS "${LUMI_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "LUMI_WEB_PREFIX must name the prefix scripts/web builds (build/web-deps/prefix-*)")
endif()
list(PREPEND CMAKE_FIND_ROOT_PATH "${LUMI_WEB_PREFIX}")
list(PREPEND CMAKE_PREFIX_PATH "${LUMI_WEB_PREFIX}")
add_compile_definitions(LUMI_SINGLE_THREAD=1 LUMI_WEB=1)

# SDL2_image's config asks for JPEG and PNG even with its stb backend, which needs neither.
add_library(JPEG::JPEG INTERFACE IMPORTED)
add_library(PNG::PNG INTERFACE IMPORTED)
# No threads in the page: the engine's threaded parts have single-threaded backends there.
add_library(Threads::Threads INTERFACE IMPORTED)

find_package(ZLIB REQUIRED)
find_package(Freetype REQUIRED)
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_image CONFIG REQUIRED)
find_package(SDL2_ttf CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
foreach(lib SDL2_image SDL2_ttf SDL2_mixer)
  if(NOT TARGET ${lib}::${lib})
    add_library(${lib}::${lib} INTERFACE IMPORTED)
    target_link_libraries(${lib}::${lib} INTERFACE ${lib}::${lib}-static)
  endif()
endforeach()
if(NOT TARGET SDL2::SDL2)
  add_library(SDL2::SDL2 INTERFACE IMPORTED)
  target_link_libraries(SDL2::SDL2 INTERFACE SDL2::SDL2-static)
endif()
add_library(PkgConfig::PLIST STATIC IMPORTED)
set_target_properties(PkgConfig::PLIST PROPERTIES
  IMPORTED_LOCATION "${LUMI_WEB_PREFIX}/lib/libplist-2.0.a"
  INTERFACE_INCLUDE_DIRECTORIES "${LUMI_WEB_PREFIX}/include")

# lumi_web_page(TARGET [EXPORTS c_function...]): the program becomes build/web/site/index.html + .js + .wasm + .data, the content
# pack preloaded into /assets, the page's own shell around the canvas.
function(lumi_web_page target)
  cmake_parse_arguments(ARG "" "" "EXPORTS" ${ARGN})
  set(exports _main _lumi_write_dump _lumi_back_gesture)
  foreach(f ${ARG_EXPORTS})
    list(APPEND exports _${f})
  endforeach()
  list(JOIN exports "," exports)
  set(site "${CMAKE_BINARY_DIR}/site")
  set(shell "${CMAKE_SOURCE_DIR}/engine/platform/web/shell.html")
  set(pack "${CMAKE_SOURCE_DIR}/content/build/pack")
  set(funcs "${CMAKE_BINARY_DIR}/web-library-funcs.txt")
  # In a file: CMake would mangle the '$' of these names on the command line.
  file(WRITE "${funcs}" "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
  set_target_properties(${target} PROPERTIES OUTPUT_NAME index SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY "${site}")
  target_link_options(${target} PRIVATE
    -sFETCH=1 -lidbfs.js -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728 -sMINIFY_HTML=0
    -sFORCE_FILESYSTEM=1 -sEXIT_RUNTIME=0 "-sEXPORTED_FUNCTIONS=${exports}"
    "-sEXPORTED_RUNTIME_METHODS=ccall" "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${funcs}"
    "--preload-file=${pack}@/assets" "--shell-file=${shell}")
  # The pack is packaged at link time: a changed content file links the page again.
  file(GLOB pack_files CONFIGURE_DEPENDS "${pack}/*")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${shell}" ${pack_files})
endfunction()
