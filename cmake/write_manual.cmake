# Writes manual pages into the folder OUT, gzipped as Debian policy wants them (gzip -9n: no
# name or time stamp inside, so the same pages give the same bytes). The folder is emptied
# first, so a page of a command that no longer exists does not linger.
#   PLYX:  a plyx program; its pages are generated from its command tree
#   PAGES: pages written by hand, copied in
# Usage: cmake -DOUT=<folder> [-DPLYX=<program>] [-DPAGES=<page;...>] -P write_manual.cmake
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
if(PLYX)
  execute_process(COMMAND ${PLYX} completion man ${OUT} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PLYX} completion man failed: ${status}")
  endif()
endif()
foreach(page ${PAGES})
  file(COPY ${page} DESTINATION ${OUT})
endforeach()
file(GLOB pages ${OUT}/*.1)
if(NOT pages)
  message(FATAL_ERROR "no manual pages in ${OUT}")
endif()
execute_process(COMMAND gzip -9nf ${pages} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip of the manual pages failed: ${status}")
endif()
