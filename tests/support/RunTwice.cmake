# Runs pelk twice with the same arguments, each time from a fresh data directory seeded with
# the same profile, and fails unless both runs write the same log byte for byte.
#
#   cmake -DPELK=... -DPROFILE=... -DWORK_DIR=... -DARGS="a;b;c" -P RunTwice.cmake
foreach(run 1 2)
  set(data ${WORK_DIR}/run${run})
  file(REMOVE_RECURSE ${data})
  file(MAKE_DIRECTORY ${data})
  file(COPY_FILE ${PROFILE} ${data}/profile.prefs.json)
  execute_process(COMMAND ${PELK} ${ARGS} --data-dir ${data}
                  OUTPUT_VARIABLE out${run} ERROR_VARIABLE err${run} RESULT_VARIABLE rc${run})
  if(NOT rc${run} EQUAL 0)
    message(FATAL_ERROR "run ${run} ended with ${rc${run}}:\n${err${run}}")
  endif()
endforeach()
if(NOT "${out1}${err1}" STREQUAL "${out2}${err2}")
  file(WRITE ${WORK_DIR}/run1.log "${out1}${err1}")
  file(WRITE ${WORK_DIR}/run2.log "${out2}${err2}")
  message(FATAL_ERROR "the two runs wrote different logs: ${WORK_DIR}/run1.log, run2.log")
endif()
message(STATUS "both runs wrote the same log")
