# Builds the computer room's MSI package from the player's download installed into a folder
# (scripts/build-windows runs it beside making the zip):
#
#   cmake -DTREE=<folder> -DVERSION=<x.y[.z]> -DOUTPUT=<file.msi> -P cmake/windows_msi.cmake
#
# It lists every file and folder of TREE for packaging/windows/blokwerk.wxs and runs wixl (Debian
# package wixl, from msitools). Every folder gets a component that removes it on uninstall once
# it is empty, so that nothing of the package is left behind; a player's log never lies there.
cmake_minimum_required(VERSION 3.20)
foreach(required TREE VERSION OUTPUT)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "windows_msi.cmake needs -D${required}=...")
  endif()
endforeach()
include(${CMAKE_CURRENT_LIST_DIR}/copyright.cmake)
get_filename_component(packaging ${CMAKE_CURRENT_LIST_DIR}/../packaging ABSOLUTE)
find_program(WIXL wixl)
if(NOT WIXL)
  message(FATAL_ERROR "The MSI package is built with wixl (Debian package: wixl).")
endif()

# Component GUIDs made from the path they hold, so that every version gives the same file the
# same component, as the installer's rules for upgrades want.
set(guid_namespace EC12D933-75FD-4315-9864-FEC95DA491CB)

# An identifier of the package's tables for a path in the tree: readable where it can be (the
# tables allow letters, digits, "_" and "." and 72 characters), else made from the path's hash;
# the same in every version either way.
function(zib_msi_id kind path out)
  string(MAKE_C_IDENTIFIER "${path}" id)
  set(id "${kind}_${id}")
  string(LENGTH "${id}" length)
  get_property(ids GLOBAL PROPERTY zib_msi_ids)
  if(length GREATER 72 OR id IN_LIST ids)
    string(MD5 hash "${path}")
    set(id "${kind}_${hash}")
  endif()
  set_property(GLOBAL APPEND PROPERTY zib_msi_ids ${id})
  set(${out} ${id} PARENT_SCOPE)
endfunction()

function(zib_msi_component id path content out)
  string(UUID guid NAMESPACE ${guid_namespace} NAME "${path}" TYPE SHA1 UPPER)
  set_property(GLOBAL APPEND PROPERTY zib_msi_components ${id})
  set(${out} "<Component Id=\"${id}\" Guid=\"{${guid}}\" Win64=\"yes\">${content}</Component>"
      PARENT_SCOPE)
endfunction()

function(zib_msi_xml text out)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE "\"" "&quot;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The folder `relative` of the tree ("" for its top) with everything in it, as WiX elements.
function(zib_msi_folder relative indent out)
  zib_msi_id(r "${relative}/" removal)
  zib_msi_component(${removal} "${relative}/" "<RemoveFolder Id=\"${removal}\" On=\"uninstall\"/>"
                    xml)
  set(xml "${indent}${xml}\n")
  file(GLOB entries LIST_DIRECTORIES true RELATIVE "${TREE}/${relative}" "${TREE}/${relative}/*")
  list(SORT entries)
  foreach(entry IN LISTS entries)
    if(relative STREQUAL "")
      set(path "${entry}")
    else()
      set(path "${relative}/${entry}")
    endif()
    zib_msi_xml("${entry}" name)
    if(IS_DIRECTORY "${TREE}/${path}")
      zib_msi_id(d "${path}" folder)
      zib_msi_folder("${path}" "${indent}  " inner)
      string(APPEND xml "${indent}<Directory Id=\"${folder}\" Name=\"${name}\">\n${inner}"
                        "${indent}</Directory>\n")
    else()
      zib_msi_id(f "${path}" file)
      if(path STREQUAL "bin/blokwerk.exe")
        set_property(GLOBAL PROPERTY zib_msi_game ${file})  # what the start menu entry starts
      endif()
      zib_msi_xml("${path}" source)  # wixl looks in TREE for it
      zib_msi_component(${file} "${path}"
                        "<File Id=\"${file}\" Name=\"${name}\" Source=\"${source}\" KeyPath=\"yes\"/>"
                        component)
      string(APPEND xml "${indent}${component}\n")
    endif()
  endforeach()
  set(${out} "${xml}" PARENT_SCOPE)
endfunction()

get_filename_component(TREE "${TREE}" ABSOLUTE)
get_filename_component(OUTPUT "${OUTPUT}" ABSOLUTE)
if(NOT EXISTS "${TREE}/bin/blokwerk.exe")
  message(FATAL_ERROR "${TREE} holds no bin/blokwerk.exe: not the player's download.")
endif()
zib_msi_folder("" "      " folders)
get_property(components GLOBAL PROPERTY zib_msi_components)
list(TRANSFORM components REPLACE "^(.+)$" "      <ComponentRef Id=\"\\1\"/>\n")
list(JOIN components "" references)
get_filename_component(work "${OUTPUT}.wxs" ABSOLUTE)
file(WRITE "${work}" "<?xml version=\"1.0\" encoding=\"utf-8\"?>
<!-- The files of ${TREE}, made by cmake/windows_msi.cmake. -->
<Wix xmlns=\"http://schemas.microsoft.com/wix/2006/wi\">
  <Fragment>
    <DirectoryRef Id=\"INSTALLDIR\">
${folders}    </DirectoryRef>
  </Fragment>
  <Fragment>
    <ComponentGroup Id=\"Dateien\">
${references}    </ComponentGroup>
  </Fragment>
</Wix>
")

get_property(game GLOBAL PROPERTY zib_msi_game)
# wixl takes no absolute file names: it finds the files from the folder it runs in.
file(RELATIVE_PATH icon "${TREE}" "${packaging}/icons/blokwerk.ico")
execute_process(
  COMMAND ${WIXL} --arch x64 --output ${OUTPUT} --define=Version=${VERSION}
          "--define=Hersteller=${ZIB_COPYRIGHT_HOLDER}"
          --define=Symbol=${icon} --define=Spiel=${game} ${packaging}/windows/blokwerk.wxs ${work}
  WORKING_DIRECTORY ${TREE}
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "wixl could not build ${OUTPUT}.")
endif()
