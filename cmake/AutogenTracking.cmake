# Globbed sources can grow without any CMakeLists.txt changing; AUTOMOC then keeps its
# old list of headers to scan. Writing the list to a file that the target's autogen step
# depends on makes a new header trigger a new scan.
function(tillwise_track_sources target)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}.sources)
  string(REPLACE ";" "\n" content "${ARGN}")
  file(CONFIGURE OUTPUT ${list_file} CONTENT "${content}\n")
  set_property(TARGET ${target} APPEND PROPERTY AUTOGEN_TARGET_DEPENDS ${list_file})
endfunction()
