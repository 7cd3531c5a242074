# Every suite ctest runs has a time limit, so that a hang ends as a failure instead of
# stalling the run. The limits are about ten times what a suite takes on a loaded
# development machine; the sanitizers slow a run several times over, so they scale it.
if(PLYX_SANITIZE)
  set(PLYX_TEST_TIME_SCALE 4)
else()
  set(PLYX_TEST_TIME_SCALE 1)
endif()

# plyx_add_suite(<name> <seconds> <command>...): a ctest suite with its time limit.
function(plyx_add_suite name seconds)
  add_test(NAME ${name} COMMAND ${ARGN})
  math(EXPR limit "${seconds} * ${PLYX_TEST_TIME_SCALE}")
  set_tests_properties(${name} PROPERTIES TIMEOUT ${limit})
endfunction()

# plyx_require_files(<what> <list>): a folder whose glob found nothing is a mistake (a move
# or a rename), never a reason to run fewer suites.
function(plyx_require_files what)
  if(NOT ARGN)
    message(FATAL_ERROR "${what}: no files found")
  endif()
endfunction()
