# How the tree is compiled and linked quickly: a compiler cache when one is installed, the
# fastest linker at hand, and precompiled third-party headers. Nothing here changes what is
# built, only how long it takes. Included before any target is declared.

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
