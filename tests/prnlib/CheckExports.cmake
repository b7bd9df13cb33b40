# Fails unless the library's dynamic symbol table defines exactly the functions of vellum.h, and
# the library names itself libvellum.so.1.
set(expected
  PRN_FreeWideArray PRN_NewFile PRN_ReadData PRN_ReadPrnHead PRN_ReadWideArray PRN_ReadWideArrayN PRN_WriteData
  PRN_WritePrnHead PRN_WriteWideArray PRN_WriteWideArrayN VELLUM_CheckFile VELLUM_LastError VELLUM_LastErrorText
  VELLUM_OpenPrnFile)

execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY} OUTPUT_VARIABLE headers RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "objdump failed on ${LIBRARY}")
endif()
if(NOT headers MATCHES "SONAME +libvellum\\.so\\.1\n")
  message(FATAL_ERROR "libvellum.so.1 is not the library's SONAME")
endif()

execute_process(COMMAND ${NM} -D --defined-only --format=posix ${LIBRARY}
  OUTPUT_VARIABLE table RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()

string(REPLACE "\n" ";" lines "${table}")
set(exported)
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ ]+) ")
    list(APPEND exported ${CMAKE_MATCH_1})
  endif()
endforeach()
list(SORT exported)
list(SORT expected)
if(NOT exported STREQUAL expected)
  message(FATAL_ERROR "exported symbols differ.\n  expected: ${expected}\n  exported: ${exported}")
endif()
message(STATUS "exported: ${exported}")
