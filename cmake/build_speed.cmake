# How the tree is compiled and linked quickly: a compiler cache when one is installed, the
# fastest linker at hand, batches of files, precompiled third-party headers, and the options
# of test code. Nothing here changes what the program does, only how long it takes to build.
# Included before any target is declared; each CMakeLists.txt applies the functions below to
# the targets it declares.

# A compiler cache pays off on a developer's machine, where the same sources are built again
# and again; a fresh CI machine starts with an empty cache, so the rest of this file must do
# the work there. Precompiled headers are only cached when ccache is told not to mind their
# time stamps, hence the small launcher that sets that. Depend mode takes the included files
# from the compiler's dependency output instead of running the preprocessor a second time,
# which would make every cache miss dearer than no cache at all.
find_program(PLYX_CCACHE ccache)
if(PLYX_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(launcher ${CMAKE_BINARY_DIR}/ccache-launcher)
  file(WRITE ${launcher}
       "#!/bin/sh\n"
       "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime\n"
       "CCACHE_DEPEND=true\n"
       "export CCACHE_SLOPPINESS CCACHE_DEPEND\n"
       "exec \"${PLYX_CCACHE}\" \"$@\"\n")
  file(CHMOD ${launcher} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                                     GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
endif()

# Linking a test program with its debug information takes the GNU linker about 2.7 s of
# CPU; lld (which install-deps brings) takes 0.8 s.
option(PLYX_FAST_LINKER "Link with lld, mold or gold when one of them is installed" ON)
if(PLYX_FAST_LINKER)
  include(CheckLinkerFlag)
  foreach(linker lld mold gold)
    check_linker_flag(CXX -fuse-ld=${linker} PLYX_HAVE_LINKER_${linker})
    if(PLYX_HAVE_LINKER_${linker})
      add_link_options(-fuse-ld=${linker})
      break()
    endif()
  endforeach()
endif()

# The default build type keeps optimisation but only line tables: full debug information of
# optimised code (variable locations) costs about a quarter of the application's compile time,
# the installed program is stripped anyway, and a Debug build has everything for a debugger.
option(PLYX_LINE_TABLES_ONLY "RelWithDebInfo builds carry line tables only (-g1)" ON)
if(PLYX_LINE_TABLES_ONLY)
  add_compile_options($<$<CONFIG:RelWithDebInfo>:-g1>)
endif()

# Unity builds: every target compiles its files in batches (one translation unit for several
# files), so the templates a file instantiates are generated once per batch instead of once
# per file. Batching must never change what a call binds to, so the file-local names of the
# files of one target are all different (scripts/file-local-names checks that), and the
# tree builds and passes its tests without batches too (`make check-unity-off`).
set(CMAKE_UNITY_BUILD ON CACHE BOOL "Compile the files of each target in batches")

# Batches made here instead of by CMake's count, for files whose rebuild must stay short:
# `target` compiles its files in batches (UNITY_BUILD_MODE GROUP) of about `max_lines`
# source lines each, in path order, and a file longer than that on its own.
function(plyx_unity_batches_by_lines target max_lines)
  set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
  get_target_property(sources ${target} SOURCES)
  list(SORT sources)
  set(batch 0)
  set(batch_lines 0)
  foreach(source ${sources})
    file(READ ${source} text)
    string(REGEX MATCHALL "\n" newlines "${text}")
    list(LENGTH newlines lines)
    math(EXPR after "${batch_lines} + ${lines}")
    if(batch_lines GREATER 0 AND after GREATER max_lines)
      math(EXPR batch "${batch} + 1")
      set(after ${lines})
    endif()
    set(batch_lines ${after})
    set_source_files_properties(${source} PROPERTIES UNITY_GROUP ${target}_${batch})
  endforeach()
endfunction()

# Precompiled headers. GCC only takes a precompiled header built with the same options, so
# each set below is compiled once, by a target of its own with the options of its users,
# and the users take it from there (REUSE_FROM). A set holds only headers whose meaning does
# not depend on a user's own definitions (httplib.h does, so it stays out of the shared sets).
option(PLYX_PCH "Precompile the heavy third-party headers" ON)

set(PLYX_PCH_STANDARD
    <algorithm> <chrono> <cstddef> <cstdint> <filesystem> <functional> <map> <memory> <mutex>
    <optional> <set> <sstream> <stdexcept> <string> <string_view> <utility> <vector>)

# Declares `owner`, an object library that compiles the headers `ARGN` for targets linking
# `libraries`; those targets then call plyx_use_precompiled_headers().
function(plyx_precompiled_header_set owner libraries)
  if(NOT PLYX_PCH)
    return()
  endif()
  set(source ${CMAKE_BINARY_DIR}/${owner}.cc)
  if(NOT EXISTS ${source})
    file(WRITE ${source} "// Only carries the precompiled headers of ${owner}.\n")
  endif()
  add_library(${owner} OBJECT ${source})
  target_link_libraries(${owner} PRIVATE ${libraries})
  target_precompile_headers(${owner} PRIVATE ${ARGN})
endfunction()

function(plyx_use_precompiled_headers owner)
  if(NOT PLYX_PCH)
    return()
  endif()
  foreach(target ${ARGN})
    target_precompile_headers(${target} REUSE_FROM ${owner})
  endforeach()
endfunction()

# Test code is compiled once and run once: optimising it costs a third of its build time and
# buys nothing. The code under test keeps the build type's options. For the test programs and
# their support libraries, which share one precompiled header set (compiled with the same
# options, see the top-level CMakeLists.txt).
# Line tables (-g1) still name the file and line of a failure in a debugger or a backtrace; full
# debug information of code built at -O0 costs a fifth of its compile time.
set(PLYX_TEST_OPTIONS -O0 -g1)
function(plyx_test_code)
  foreach(target ${ARGN})
    target_compile_options(${target} PRIVATE ${PLYX_TEST_OPTIONS})
    plyx_use_precompiled_headers(plyx_pch_test ${target})
  endforeach()
endfunction()

# A test program: test code, and one of the programs `make test` builds (plyx_test_programs).
function(plyx_test_program target)
  plyx_test_code(${target})
  set_property(GLOBAL APPEND PROPERTY PLYX_TEST_PROGRAMS ${target})
endfunction()

# The platform emulator serves the tests and the demo, not users: light optimisation and line
# tables only. At -O2 -g its files take half as long again, most of it debug information.
function(plyx_test_tool)
  foreach(target ${ARGN})
    target_compile_options(${target} PRIVATE -O1 -g1)
  endforeach()
endfunction()
