# RVX.exe: one static program with the unattended launch and the settings window
# (src/window_win32, which implements settings_window.h).
add_executable(RVX WIN32 RVX_win32.cpp RVX.rc)
target_link_libraries(RVX PRIVATE rvx_window_win32 rvx_auto rvx_keeper rvx_platform)
# Symbols are of no use to the users who get the release build.
target_link_options(RVX PRIVATE -municode $<$<CONFIG:Release,MinSizeRel>:-s>)
set_source_files_properties(RVX.rc PROPERTIES OBJECT_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/RVX.exe.manifest)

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

if(RVX_BENCHMARKS)
  # `make bench-windows`: RVX.exe -auto against a bare start of the same recorder.
  add_executable(spawn_baseline auto/spawn_baseline_win32.c)
  target_link_options(spawn_baseline PRIVATE -municode)
  add_executable(rvx-auto-bench auto_launch_bench_win32.cpp)
  target_link_libraries(rvx-auto-bench PRIVATE rvx_auto rvx_testing)
  target_compile_definitions(rvx-auto-bench PRIVATE
    RVX_PROGRAM="${RVX_TEST_PATH_PREFIX}$<TARGET_FILE:RVX>"
    RVX_BROWSER_RECORDER="${RVX_TEST_PATH_PREFIX}$<TARGET_FILE:rvx-argv-recorder>"
    RVX_SPAWN_BASELINE="${RVX_TEST_PATH_PREFIX}$<TARGET_FILE:spawn_baseline>")
  add_dependencies(rvx-auto-bench RVX rvx-argv-recorder spawn_baseline)
endif()
