# The Windows plug-in (KestanK4.dll), cross-built with MinGW-w64 (see
# mingw-w64-x86_64.cmake): the engine, the plug-in with its editor, the test
# host and the tests of those parts, without the X11 half of the platform.
#
# Libraries come from the cross prefix (zlib from Debian's MinGW package) and
# from KK_WINDOWS_PREFIX, where tools/windows/build-libraries builds FreeType,
# libpng and Anti-Grain Geometry from Debian's source packages.

set(KK_WINDOWS_PREFIX "${CMAKE_BINARY_DIR}/prefix" CACHE PATH
    "Static FreeType, libpng and AGG for Windows (tools/windows/build-libraries)")

# libstdc++, libgcc and winpthread inside every program and the DLL: a user
# copies the DLL and its data folder, nothing else.
add_link_options(-static -static-libgcc -static-libstdc++)
# Large enough for the tests' deep recursion checks, as on Linux (8 MiB).
add_link_options(-Wl,--stack,8388608)
# Windows 7 and later: the known-folder and wide-character calls used.
# M_PI and the other constants of <cmath>, as the GNU C library gives them.
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX
                        _WIN32_WINNT=0x0601 _USE_MATH_DEFINES)

# The release type optimises as the Linux build does (-O2; at -O3 g++ 12
# warns about std::string's own copies) and leaves the debug information out:
# the DLL a user copies stays small and the test programs build faster.
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")

# Paths given to programs run under Wine: Wine's drive Z: is the root of
# the build machine.
set(KK_EMULATED_ROOT "Z:")

# Test files about POSIX behaviour (permissions, symbolic links, errno, the
# XDG folders, file size limits, child processes, the URL opener) or that
# open an X11 window
# (the editor used from three threads); the Win32 platform's own tests are in
# tests/platform/win32.
set(KK_PLATFORM_TEST_EXCLUDES
  FileSystem_test.cpp PlatformServices_test.cpp ChildProcess_test.cpp
  UrlOpener_test.cpp Trace_test.cpp AM_VST_Editor_mt_test.cpp
  AM_DataFolder_test.cpp AM_Directory_test.cpp PresetFolderScan_test.cpp
  AM_AudioManStartup_test.cpp PresetSave_test.cpp AM_VST_baseDataFolder_test.cpp)

# Single tests left out of the Windows run, each for its reason:
# - names of POSIX files: bytes that are no UTF-8 stand for themselves in a
#   Linux name, a Windows name is UTF-16 (and Wine, keeping its names in
#   UTF-8 on the disk, refuses the lone surrogates such bytes become); a
#   backslash is part of a Linux name and a separator on Windows;
# - a test helper that counts descriptors in /proc;
# - a save that fails as on a full disk, which takes a file size limit
#   (Windows has none to set), and a drop of a symbolic link.
set(KK_CROSS_SKIPPED_TESTS
  FileTest.NamesWithInvalidBytesStillWork AM_FileOperations.CopyAndMoveByWidePath
  LibraryTest.TagsThatCannotBeKeptAreRefusedAndNotShown
  PresetSelectorTest.ATagThatCannotBeKeptIsRefusedOnTheInfoLine
  FileTest.FilesLeftOpenAreClosed
  ScriptTest.SavingKeepsTheOldScriptWhenTheNewOneCannotBeWrittenAndSaysSo
  PresetSaverEditorTest.ADropThatBringsInNoPresetIsToldInTheNotice)

if(KK_TESTS)
  enable_testing()
  # GoogleTest from Debian's source package (libgtest-dev ships its
  # sources), built with the cross compiler.
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  foreach(t gtest gtest_main gmock gmock_main)
    if(TARGET ${t} AND NOT TARGET GTest::${t})
      add_library(GTest::${t} ALIAS ${t})
    endif()
  endforeach()
  include(GoogleTest)
endif()

# The editor's drawing libraries, static, from the prefix that
# tools/windows/build-libraries fills from Debian's source packages, under
# the names the Linux build gives the system's: kk_agg (Anti-Grain
# Geometry), kk_agg_freetype (its FreeType font engine, with FreeType) and
# kk_png (libpng); zlib from the cross prefix.
function(kk_windows_library var name)
  find_library(${var} ${name} PATHS ${KK_WINDOWS_PREFIX}/lib NO_DEFAULT_PATH
               NO_CMAKE_FIND_ROOT_PATH)
  if(NOT ${var})
    message(FATAL_ERROR "lib${name}.a is not in ${KK_WINDOWS_PREFIX}/lib: run "
                        "tools/windows/build-libraries ${KK_WINDOWS_PREFIX}")
  endif()
endfunction()
kk_windows_library(KK_WINDOWS_PNG png16)
kk_windows_library(KK_WINDOWS_FREETYPE freetype)
kk_windows_library(KK_WINDOWS_AGG agg)
kk_windows_library(KK_WINDOWS_AGG_FONT_FREETYPE aggfontfreetype)
find_library(KK_WINDOWS_ZLIB libz.a REQUIRED)

add_library(kk_png INTERFACE)
target_include_directories(kk_png SYSTEM INTERFACE ${KK_WINDOWS_PREFIX}/include/libpng16)
target_link_libraries(kk_png INTERFACE ${KK_WINDOWS_PNG} ${KK_WINDOWS_ZLIB})
add_library(kk_agg INTERFACE)
target_include_directories(kk_agg SYSTEM INTERFACE ${KK_WINDOWS_PREFIX}/include/agg2)
target_link_libraries(kk_agg INTERFACE ${KK_WINDOWS_AGG})
add_library(kk_agg_freetype INTERFACE)
target_include_directories(kk_agg_freetype SYSTEM INTERFACE
                           ${KK_WINDOWS_PREFIX}/include/freetype2)
target_link_libraries(kk_agg_freetype INTERFACE ${KK_WINDOWS_AGG_FONT_FREETYPE} kk_agg
                      ${KK_WINDOWS_FREETYPE} ${KK_WINDOWS_ZLIB})
