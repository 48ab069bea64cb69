# RVX.exe: one static program with the unattended launch and the settings window
# (src/window_win32, entered through window_entry_win32.h).
add_executable(RVX WIN32 RVX_win32.cpp RVX.rc)
target_link_libraries(RVX PRIVATE rvx_window_win32 rvx_auto rvx_keeper rvx_platform)
# Symbols are of no use to the users who get the release build.
target_link_options(RVX PRIVATE -municode $<$<CONFIG:Release,MinSizeRel>:-s>)
# RVX.exe's icon, drawn at build time from the program's own icon (desktop/rvx.svg) at the
# sizes Windows shows: the notification area and small captions, the taskbar, Explorer's views.
# The largest is kept as PNG inside the icon file, as Windows reads it.
find_program(RVX_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(RVX_ICOTOOL icotool REQUIRED)
set(rvx_icon_source ${PROJECT_SOURCE_DIR}/desktop/rvx.svg)
set(rvx_icon_pictures)
set(rvx_icon_drawing)
foreach(size IN ITEMS 16 20 24 32 40 48 64 256)
  set(picture ${CMAKE_CURRENT_BINARY_DIR}/rvx-icon-${size}.png)
  list(APPEND rvx_icon_drawing COMMAND ${RVX_RSVG_CONVERT} -w ${size} -h ${size} -o ${picture} ${rvx_icon_source})
  if(size EQUAL 256)
    list(APPEND rvx_icon_pictures --raw=${picture})
  else()
    list(APPEND rvx_icon_pictures ${picture})
  endif()
endforeach()
add_custom_command(
  OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/rvx.ico
  ${rvx_icon_drawing}
  COMMAND ${RVX_ICOTOOL} --create --output=${CMAKE_CURRENT_BINARY_DIR}/rvx.ico ${rvx_icon_pictures}
  DEPENDS ${rvx_icon_source}
  VERBATIM)
# The resource compiler finds the icon in the build folder, the icon's id in src/platform.
target_include_directories(RVX PRIVATE ${CMAKE_CURRENT_BINARY_DIR})
set_source_files_properties(RVX.rc PROPERTIES OBJECT_DEPENDS
  "${CMAKE_CURRENT_SOURCE_DIR}/RVX.exe.manifest;${CMAKE_CURRENT_BINARY_DIR}/rvx.ico;${PROJECT_SOURCE_DIR}/src/platform/program_icon_win32.h")

if(BUILD_TESTING)
  # The built program under Wine, with a recorder standing in for the browser.
  add_executable(rvx_program_tests RVX_win32_test.cpp)
  target_link_libraries(rvx_program_tests PRIVATE rvx_auto rvx_testing
                        GTest::gmock GTest::gtest_main)
  target_compile_definitions(rvx_program_tests PRIVATE
    RVX_PROGRAM="${RVX_TEST_PATH_PREFIX}$<TARGET_FILE:RVX>"
    RVX_BROWSER_RECORDER="${RVX_TEST_PATH_PREFIX}$<TARGET_FILE:rvx-argv-recorder>"
    RVX_FAKE_DEVTOOLS_BROWSER="${RVX_TEST_PATH_PREFIX}$<TARGET_FILE:rvx-fake-devtools-browser>")
  add_dependencies(rvx_program_tests RVX rvx-argv-recorder rvx-fake-devtools-browser)
  gtest_discover_tests(rvx_program_tests DISCOVERY_TIMEOUT 60
                       PROPERTIES RESOURCE_LOCK caption_windows TIMEOUT 120)

  # "-auto" must start without the window's libraries: they are delay-loaded
  # (window_win32/CMakeLists.txt), so RVX.exe's import table names none of them.
  find_program(RVX_OBJDUMP NAMES x86_64-w64-mingw32-objdump objdump REQUIRED)
  # The window, the notification area and Explorer show RVX.exe's own icon, resource 1
  # (src/platform/program_icon_win32.h), not the generic one.
  find_program(RVX_WRESTOOL wrestool REQUIRED)
  add_test(NAME RVX.CarriesItsIcon
           COMMAND sh -c "${RVX_WRESTOOL} -l --type=14 --name=1 '$<TARGET_FILE:RVX>' | grep -q group_icon")
  add_test(NAME RVX.AutoLoadsNoWindowLibrary
           COMMAND sh -c "${RVX_OBJDUMP} -p '$<TARGET_FILE:RVX>' | grep -q 'DLL Name: USER32' && ! ${RVX_OBJDUMP} -p '$<TARGET_FILE:RVX>' | grep -Ei 'DLL Name: (comctl32|comdlg32|imm32|uxtheme)'")
  # Nor the keeper's connection to OBS: Winsock and bcrypt are delay-loaded as well (Winsock is
  # started only by that connection, platform/socket_start_win32.cpp).
  add_test(NAME RVX.StartLoadsNoSocketsNorHashes
           COMMAND sh -c "${RVX_OBJDUMP} -p '$<TARGET_FILE:RVX>' | grep -q 'DLL Name: USER32' && ! ${RVX_OBJDUMP} -p '$<TARGET_FILE:RVX>' | grep -Ei 'DLL Name: (ws2_32|mswsock|bcrypt)'")
endif()

# `make windows`: the program and a short read-me, zipped for handing out.
add_custom_target(rvx_windows_zip
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:RVX> ${CMAKE_BINARY_DIR}/RVX.exe
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/packaging/windows/README.txt
          ${CMAKE_BINARY_DIR}/README.txt
  COMMAND ${CMAKE_COMMAND} -E tar cf ${CMAKE_BINARY_DIR}/RVX-windows-x64.zip --format=zip
          RVX.exe README.txt
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  DEPENDS RVX ${PROJECT_SOURCE_DIR}/packaging/windows/README.txt
  VERBATIM)

if(BUILD_TESTING)
  # The zip as a user meets it: unpacked into a folder with blanks and Japanese
  # letters, its RVX.exe opens its window, saves beside itself and starts the browser.
  add_executable(rvx_zip_tests ${PROJECT_SOURCE_DIR}/packaging/windows/zip_test_win32.cpp)
  target_link_libraries(rvx_zip_tests PRIVATE rvx_testing GTest::gtest_main)
  target_compile_definitions(rvx_zip_tests PRIVATE
    RVX_BROWSER_RECORDER="${RVX_TEST_PATH_PREFIX}$<TARGET_FILE:rvx-argv-recorder>")
  add_dependencies(rvx_zip_tests rvx_windows_zip rvx-argv-recorder)
  add_test(NAME WindowsZip.UnpackedIntoAFolderWithBlanksAndJapaneseLetters
           COMMAND sh ${PROJECT_SOURCE_DIR}/packaging/windows/zip_test.sh
                   ${CMAKE_BINARY_DIR}/RVX-windows-x64.zip $<TARGET_FILE:rvx_zip_tests>)
  set_tests_properties(WindowsZip.UnpackedIntoAFolderWithBlanksAndJapaneseLetters PROPERTIES
                       RESOURCE_LOCK caption_windows TIMEOUT 180)
endif()
