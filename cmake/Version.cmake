# The one version number: project(Vistroma VERSION a.b.c.d) in the top CMakeLists.txt. It goes into the
# version resource of every binary that ships (vistroma_shipped_binary), into the installer's own
# version block and into the names of the installer and the portable zip (installer/CMakeLists.txt).
# A version given with fewer than four parts counts the missing ones as 0.
foreach(part MAJOR MINOR PATCH TWEAK)
  if(NOT PROJECT_VERSION_${part} MATCHES "^[0-9]+$")
    set(PROJECT_VERSION_${part} 0)
  endif()
endforeach()
set(VISTROMA_VERSION ${PROJECT_VERSION})
set(VISTROMA_VERSION_QUAD
  ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.${PROJECT_VERSION_TWEAK})

# vistroma_shipped_binary(TARGET DESCRIPTION): a program or DLL that ships in dist/. Its version
# resource is configured from resources/version.rc.in with its own description and file name and
# compiled into it, and it joins VISTROMA_SHIPPED_TARGETS, which the installer and the zip are made after
# and the shipped-binaries test checks.
function(vistroma_shipped_binary target description)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set(VERSION_FILE_TYPE VFT_APP)
    set(suffix .exe)
  elseif(type STREQUAL "SHARED_LIBRARY")
    set(VERSION_FILE_TYPE VFT_DLL)
    set(suffix .dll)
  else()
    message(FATAL_ERROR "vistroma_shipped_binary: ${target} is neither a program nor a DLL")
  endif()
  get_target_property(name ${target} OUTPUT_NAME)
  if(NOT name)
    set(name ${target})
  endif()
  set(VERSION_FILE_DESCRIPTION "${description}")
  set(VERSION_INTERNAL_NAME "${name}")
  set(VERSION_ORIGINAL_FILENAME "${name}${suffix}")
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/version/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/resources/version.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  set_property(GLOBAL APPEND PROPERTY VISTROMA_SHIPPED_TARGETS ${target})
endfunction()
