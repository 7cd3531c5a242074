# Writes the bash, zsh and fish completion scripts of the program PLYX into the folder OUT,
# named as each shell looks them up: plyx (bash), _plyx (zsh), plyx.fish (fish).
# Usage: cmake -DPLYX=<program> -DOUT=<folder> -P write_completions.cmake
file(MAKE_DIRECTORY ${OUT}/bash ${OUT}/zsh ${OUT}/fish)
foreach(shell_and_name bash:plyx zsh:_plyx fish:plyx.fish)
  string(REPLACE ":" ";" parts ${shell_and_name})
  list(GET parts 0 shell)
  list(GET parts 1 name)
  execute_process(COMMAND ${PLYX} completion ${shell} OUTPUT_FILE ${OUT}/${shell}/${name}
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PLYX} completion ${shell} failed: ${status}")
  endif()
endforeach()
