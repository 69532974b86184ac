# The browser build's toolchain settings and libraries (preset web; scripts/build-web prepares
# the libraries): zlib, libpng, libjpeg-turbo and libmpg123 compiled for wasm from Debian's
# sources, under the names the native build's pkg-config gives them, so every folder's
# CMakeLists serves both builds.
set(QUILL_WEB_DEPS "" CACHE PATH "Prefix of zlib, libpng, libjpeg-turbo and libmpg123 built for wasm")
set(QUILL_WEB_DATA "${CMAKE_SOURCE_DIR}/build/data" CACHE PATH "The show's loose data files (the native build's)")
set(QUILL_WEB_PAGE_DATA "${CMAKE_SOURCE_DIR}/build/data-page" CACHE PATH
    "The page's own versions of some of the show's files (the native build's), taken over the others")
if(NOT EXISTS "${QUILL_WEB_DEPS}/lib/libmpg123.a")
    message(FATAL_ERROR "QUILL_WEB_DEPS (${QUILL_WEB_DEPS}) holds no libraries built for wasm: run scripts/build-web")
endif()

# Exceptions are thrown and caught as natively; emscripten ignores catch without this.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# wasm SIMD: the pixel routines' and effects' SSE2 loops through emscripten's SSE2 headers, the
# same bytes as the portable loops (the page's tests compare the frames) in 0.4 of their time.
# Browsers have run wasm SIMD since 2021 (Chrome 91, Firefox 89, Safari 16.4).
option(QUILL_WEB_SIMD "Build the SSE2 routines as wasm SIMD (the frames are the same bytes)" ON)
if(QUILL_WEB_SIMD)
    add_compile_options(-msimd128 -msse2)
endif()

function(quill_web_library name)
    add_library(PkgConfig::${name} INTERFACE IMPORTED)
    target_include_directories(PkgConfig::${name} INTERFACE ${QUILL_WEB_DEPS}/include)
    target_link_libraries(PkgConfig::${name} INTERFACE ${ARGN})
endfunction()
quill_web_library(PNG ${QUILL_WEB_DEPS}/lib/libpng.a ${QUILL_WEB_DEPS}/lib/libz.a)
quill_web_library(JPEG ${QUILL_WEB_DEPS}/lib/libjpeg.a)
quill_web_library(MPG123 ${QUILL_WEB_DEPS}/lib/libmpg123.a)
# No threads in the page: the sound is Web Audio's.
add_library(Threads::Threads INTERFACE IMPORTED)
