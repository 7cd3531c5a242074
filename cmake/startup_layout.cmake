# Where the program's code lies in its file. A run executes a few hundred kilobytes of the
# program's several megabytes of code, scattered over all of it, and the kernel maps 64 KiB of
# a file around every page a process touches: without care, the whole text becomes resident in
# every run. The program's own code is therefore compiled with one section per function, and
# the linker lays the functions that start-up and the common commands execute side by side,
# in the order of build-aux/startup_order.txt (build-aux/startup-order writes it from runs of the
# built program). A function missing from the list only lies elsewhere; a name in the list
# that no longer exists is skipped. Nothing here changes what the program does.
# Only lld takes such a list (--symbol-ordering-file).
option(PLYX_STARTUP_ORDER "Lay out the code start-up executes together (lld only)" ON)
set(PLYX_STARTUP_ORDER_FILE ${PROJECT_SOURCE_DIR}/build-aux/startup_order.txt)
if(PLYX_STARTUP_ORDER AND PLYX_HAVE_LINKER_lld AND EXISTS ${PLYX_STARTUP_ORDER_FILE})
  set(PLYX_FUNCTION_SECTIONS -ffunction-sections)
else()
  set(PLYX_FUNCTION_SECTIONS)
endif()

# The targets whose code goes into the program (its libraries, and the precompiled headers
# they share, which must be compiled with the same options).
function(plyx_program_code)
  foreach(target ${ARGN})
    target_compile_options(${target} PRIVATE ${PLYX_FUNCTION_SECTIONS})
  endforeach()
endfunction()

# The program itself: links its functions in the order of the list.
function(plyx_startup_order target)
  if(PLYX_FUNCTION_SECTIONS)
    target_link_options(${target} PRIVATE -Wl,--symbol-ordering-file=${PLYX_STARTUP_ORDER_FILE}
                        -Wl,--no-warn-symbol-ordering)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${PLYX_STARTUP_ORDER_FILE})
  endif()
endfunction()
