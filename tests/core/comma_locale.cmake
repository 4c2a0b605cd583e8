# Run by CTest: compiles de_DE.UTF-8 into LOCALE_DIR once, then runs the locale test of
# core_tests with LOCPATH pointing there, insisting that the locale is found.
if(NOT EXISTS ${LOCALE_DIR}/de_DE.UTF-8/LC_NUMERIC)
  file(MAKE_DIRECTORY ${LOCALE_DIR})
  execute_process(COMMAND ${LOCALEDEF} -i de_DE -f UTF-8 ${LOCALE_DIR}/de_DE.UTF-8
                  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT EXISTS ${LOCALE_DIR}/de_DE.UTF-8/LC_NUMERIC)
    message(FATAL_ERROR "localedef failed (${status}): ${errors}")
  endif()
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env LOCPATH=${LOCALE_DIR} VANTOR_REQUIRE_COMMA_LOCALE=1
          ${TESTS} --gtest_filter=LeadingNumber.IgnoresTheCLocale
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the number text follows the C locale")
endif()
