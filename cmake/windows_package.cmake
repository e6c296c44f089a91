# `cmake --build <dir> --target windows_zip` makes pagebits-windows-<arch>.zip:
# the three programs, a short README, pagebits' own licence and the licence
# notices of the libraries linked in (the Debian source packages' copyright files).
set(pagebits_zip_name pagebits-windows-${CMAKE_SYSTEM_PROCESSOR})
set(pagebits_zip_dir ${CMAKE_BINARY_DIR}/${pagebits_zip_name})
find_program(PAGEBITS_ZIP zip)
if(PAGEBITS_ZIP AND PAGEBITS_GUI)
  add_custom_target(windows_zip
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${pagebits_zip_dir} ${pagebits_zip_dir}.zip
    COMMAND ${CMAKE_COMMAND} -E make_directory ${pagebits_zip_dir}/licenses
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:convert128x64> $<TARGET_FILE:convert84x48> $<TARGET_FILE:pagebits>
            ${pagebits_zip_dir}
    COMMAND ${CMAKE_STRIP} ${pagebits_zip_dir}/convert128x64.exe ${pagebits_zip_dir}/convert84x48.exe
            ${pagebits_zip_dir}/pagebits.exe
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/data/windows-readme.txt ${pagebits_zip_dir}/README.txt
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/LICENSE ${pagebits_zip_dir}/LICENSE.txt
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${PAGEBITS_WINDOWS_DEPS}/licenses ${pagebits_zip_dir}/licenses
    COMMAND ${PAGEBITS_ZIP} -q -r ${pagebits_zip_name}.zip ${pagebits_zip_name}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    DEPENDS convert128x64 convert84x48 pagebits
    COMMENT "Packing ${pagebits_zip_name}.zip"
    VERBATIM)
endif()
