# The demo installation for one CTest run (fixture "demo"): built anew by novobanco, so it
# always has the schema of the program just built.
#   cmake -DNOVOBANCO=<novobanco> -DBANCO=<file> -P BancoDemo.cmake
get_filename_component(pasta "${BANCO}" DIRECTORY)
file(REMOVE "${BANCO}")
file(MAKE_DIRECTORY "${pasta}")
execute_process(COMMAND "${NOVOBANCO}" --demo "${BANCO}" RESULT_VARIABLE resultado)
if(NOT resultado EQUAL 0)
  file(REMOVE "${BANCO}")
  message(FATAL_ERROR "novobanco --demo falhou (${resultado})")
endif()
