# Makes the installer and the portable zip from dist/ as it is now (cmake -P; installer/CMakeLists.txt
# passes MAKENSIS, SCRIPT, DIST, WORK, SETUP, ZIP, VERSION, VERSION_QUAD, APP_ICON, WIZARD_BMP,
# MAIN_WINDOW_CLASS and QUIT_MESSAGE).
# Every file under dist/ ships: the installer's lists of files to lay down and to remove are written
# from the same listing the zip is made of.
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${DIST} ${DIST}/*)
list(SORT files)
if(NOT files)
  message(FATAL_ERROR "nothing in ${DIST} to package")
endif()

# files.nsh: VISTROMA_INSTALL_FILES lays every file down under $INSTDIR, VISTROMA_REMOVE_FILES removes
# them and then the folders they made, deepest first (each only when it is empty).
set(install "!macro VISTROMA_INSTALL_FILES\n")
set(remove "!macro VISTROMA_REMOVE_FILES\n")
set(folders)
set(current_folder "-")
foreach(file IN LISTS files)
  if(file MATCHES "[\"$`]")
    message(FATAL_ERROR "a file name the installer script cannot quote: ${file}")
  endif()
  get_filename_component(folder "${file}" DIRECTORY)
  string(REPLACE "/" "\\" windows_file "${file}")
  string(REPLACE "/" "\\" windows_folder "${folder}")
  if(NOT folder STREQUAL current_folder)
    if(folder)
      string(APPEND install "  SetOutPath \"$INSTDIR\\${windows_folder}\"\n")
      list(APPEND folders "${windows_folder}")
    else()
      string(APPEND install "  SetOutPath \"$INSTDIR\"\n")
    endif()
    set(current_folder "${folder}")
  endif()
  string(APPEND install "  File \"${DIST}/${file}\"\n")
  string(APPEND remove "  Delete \"$INSTDIR\\${windows_file}\"\n")
endforeach()
list(REMOVE_DUPLICATES folders)
list(SORT folders)
list(REVERSE folders)  # a folder sorts before the folders inside it
foreach(folder IN LISTS folders)
  string(APPEND remove "  RMDir \"$INSTDIR\\${folder}\"\n")
endforeach()
string(APPEND install "!macroend\n")
string(APPEND remove "!macroend\n")
file(WRITE ${WORK}/files.nsh "; Written by installer/make-packages.cmake from ${DIST}.\n${install}${remove}")

get_filename_component(packages ${SETUP} DIRECTORY)
file(MAKE_DIRECTORY ${packages})
file(REMOVE ${SETUP} ${ZIP})
execute_process(
  COMMAND ${MAKENSIS} -V2 -WX -NOCD -INPUTCHARSET UTF8
    -DVERSION=${VERSION} -DVERSION_QUAD=${VERSION_QUAD} -DFILES_NSH=${WORK}/files.nsh -DOUTFILE=${SETUP}
    -DAPP_ICON=${APP_ICON} -DWIZARD_BMP=${WIZARD_BMP}
    -DMAIN_WINDOW_CLASS=${MAIN_WINDOW_CLASS} -DQUIT_MESSAGE=${QUIT_MESSAGE} ${SCRIPT}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE ${SETUP})
  message(FATAL_ERROR "makensis failed (${result})")
endif()

execute_process(
  COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip --mtime=2000-01-01 -- ${files}
  WORKING_DIRECTORY ${DIST}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE ${ZIP})
  message(FATAL_ERROR "the portable zip could not be made (${result})")
endif()
