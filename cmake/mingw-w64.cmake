# Cross-compiling for 64-bit Windows with Debian's mingw-w64 GCC.
# The posix thread model: GCC 12's win32 model has no std::thread.
# Libraries come from the prefix scripts/windows-build.sh fills
# (VELLUMORA_MINGW_PREFIX, /opt/vellumora-mingw by default) and from the
# cross compiler's own sysroot (zlib, Windows' import libraries), all static.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triple}-windres)

if(DEFINED ENV{VELLUMORA_MINGW_PREFIX})
  set(VELLUMORA_MINGW_PREFIX "$ENV{VELLUMORA_MINGW_PREFIX}" CACHE PATH "Static Windows libraries")
else()
  set(VELLUMORA_MINGW_PREFIX /opt/vellumora-mingw CACHE PATH "Static Windows libraries")
endif()

set(CMAKE_FIND_ROOT_PATH ${VELLUMORA_MINGW_PREFIX} /usr/${mingw_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config answers for the target only, with what a static library needs
# in turn (its Libs.private and Cflags.private).
set(ENV{PKG_CONFIG_LIBDIR}
    "${VELLUMORA_MINGW_PREFIX}/lib/pkgconfig:${VELLUMORA_MINGW_PREFIX}/share/pkgconfig:/usr/${mingw_triple}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(PKG_CONFIG_ARGN --static CACHE STRING "Arguments to supply to pkg-config")

# The programs carry the compiler's runtime (libgcc, libstdc++, winpthread)
# inside, so that nothing but the .exe has to be shipped.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(ZLIB_USE_STATIC_LIBS ON)
set(ICU_ROOT ${VELLUMORA_MINGW_PREFIX})
# ICU names its static libraries sicu*, which CMake's FindICU looks for only
# in MSVC builds.
set(ICU_UC_LIBRARY_RELEASE ${VELLUMORA_MINGW_PREFIX}/lib/libsicuuc.a CACHE FILEPATH "ICU's common library")
set(ICU_DATA_LIBRARY_RELEASE ${VELLUMORA_MINGW_PREFIX}/lib/libsicudt.a CACHE FILEPATH "ICU's data")
