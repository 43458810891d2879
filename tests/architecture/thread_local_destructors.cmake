# Fails when an object file of LIBRARIES registers a thread_local destructor
# (a call to __cxa_thread_atexit): with mingw's emulated TLS those
# destructors run on memory already freed when a thread ends. Keep such
# state in a platform::ThreadCacheSlot instead.
# Usage: cmake -DNM=nm "-DLIBRARIES=a.a;b.a" -P thread_local_destructors.cmake
foreach(library IN LISTS LIBRARIES)
  execute_process(COMMAND ${NM} -A -u ${library}
    OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${library}")
  endif()
  string(REGEX MATCHALL "[^\n]*cxa_thread_atexit[^\n]*" found "${symbols}")
  if(found)
    string(REPLACE ";" "\n" found "${found}")
    message(FATAL_ERROR "thread_local objects with a destructor:\n${found}")
  endif()
endforeach()
