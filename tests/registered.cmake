# cmake -DPROGRAM=tst_NAME -DREGISTERED=f1,f2,... -P registered.cmake
# Fails unless the functions the test program runs are the ones registered
# with ctest, so that no function is left out of a program run in pieces.
execute_process(COMMAND ${PROGRAM} -functions RESULT_VARIABLE status OUTPUT_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} -functions: status ${status}")
endif()
string(REPLACE "()" "" output "${output}")
string(STRIP "${output}" output)
string(REPLACE "\n" ";" runs "${output}")
string(REPLACE "," ";" registered "${REGISTERED}")
set(missing ${runs})
set(extra ${registered})
if(registered)
  list(REMOVE_ITEM missing ${registered})
endif()
if(runs)
  list(REMOVE_ITEM extra ${runs})
endif()
if(missing OR extra OR NOT runs)
  list(JOIN missing ", " missing)
  list(JOIN extra ", " extra)
  message(FATAL_ERROR "${PROGRAM}: run but not registered with ctest: ${missing}\n"
                      "registered but not run: ${extra}\n"
                      "tests/CMakeLists.txt reads the private slots of the test's class: declare each as void NAME();")
endif()
list(LENGTH runs count)
message(STATUS "${count} functions, each registered")
