# The browser build (Debian's emscripten): libraries come static from the prefix that
# scripts/web-deps.sh fills, OpenAL and IndexedDB from emscripten itself.
find_package(EXPAT REQUIRED)

# The static builds export only the -static targets; the game links the plain names.
foreach(lib SDL2 SDL2_image SDL2_ttf)
  if(NOT TARGET ${lib}::${lib})
    add_library(${lib}::${lib} INTERFACE IMPORTED)
    set_target_properties(${lib}::${lib} PROPERTIES INTERFACE_LINK_LIBRARIES ${lib}::${lib}-static)
  endif()
endforeach()
add_library(OpenAL::OpenAL INTERFACE IMPORTED)
set_target_properties(OpenAL::OpenAL PROPERTIES INTERFACE_LINK_OPTIONS "-lopenal")

# libc++ 13 has only <experimental/coroutine>; platform/Coro.h maps it into std.
add_compile_definitions(BB_EXPERIMENTAL_COROUTINES)
# Symmetric transfer between routines lowers to musttail calls, which wasm needs its
# tail-call feature for (in every browser the game targets).
add_compile_options(-Wno-deprecated-experimental-coroutine -mtail-call)
add_link_options(-mtail-call)

# emcc's optimiser runs Debian's acorn with node, which the machine's own node finds only on
# NODE_PATH; through a launcher, the link works without the build preset's environment too.
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs EMCC_SKIP_SANITY_CHECK=1)

set(BB_WEB_FONT_DIR /usr/share/fonts/truetype/dejavu)

# Turns the game into index.html/.js/.wasm/.data: data/ is mounted at /data before main, and
# the two DejaVu faces at the path the font library looks in.
function(bb_web_page target)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME index SUFFIX .html)
  # MINIFY_HTML=0: Debian's htmlmin patch breaks the .html output at -O1 and above.
  # ccall/UTF8ToString: the page's hooks (app/BrowserPage.cpp) take and give strings.
  target_link_options(${target} PRIVATE -lopenal -lidbfs.js -sALLOW_MEMORY_GROWTH=1 -sMINIFY_HTML=0
    -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString
    "SHELL:--shell-file ${CMAKE_SOURCE_DIR}/web/shell.html"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data@/data"
    "SHELL:--preload-file ${BB_WEB_FONT_DIR}/DejaVuSans.ttf@${BB_WEB_FONT_DIR}/DejaVuSans.ttf"
    "SHELL:--preload-file ${BB_WEB_FONT_DIR}/DejaVuSans-Bold.ttf@${BB_WEB_FONT_DIR}/DejaVuSans-Bold.ttf")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/shell.html)
endfunction()
