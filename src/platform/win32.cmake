# The Windows implementations and their tests, which run under Wine.
add_library(rvx_platform STATIC
  wide_text_win32.cpp
  app_paths_win32.cpp
  file_io_win32.cpp
  code_page_win32.cpp
  caption_windows_win32.cpp
  profile_lock_win32.cpp
  program_start_win32.cpp
  program_spawn_win32.cpp
  piped_program_win32.cpp
  keeper_hand_over_win32.cpp
  keeper_lock_win32.cpp
  termination_request_win32.cpp
  web_page_win32.cpp
  desktop_session_win32.cpp
  display_connection_win32.cpp
  chosen_browser_build_win32.cpp
  platform_services.cpp
  installed_browser_win32.cpp
  microphones_win32.cpp
  profile_microphone.cpp
  user_language_win32.cpp
  desktop_notice_win32.cpp
)
target_include_directories(rvx_platform PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_compile_definitions(rvx_platform PUBLIC UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
target_link_libraries(rvx_platform PUBLIC rvx_core shell32 user32 advapi32 ole32)

if(NOT BUILD_TESTING)
  return()
endif()
add_executable(rvx_platform_tests
  app_paths_win32_test.cpp
  chosen_browser_build_win32_test.cpp
  caption_windows_win32_test.cpp
  code_page_test.cpp
  code_page_win32_test.cpp
  file_io_win32_test.cpp
  keeper_lock_test.cpp
  microphones_win32_test.cpp
  program_start_win32_test.cpp
  web_page_win32_test.cpp
  profile_microphone_test.cpp
  desktop_notice_win32_test.cpp
)
target_link_libraries(rvx_platform_tests PRIVATE rvx_testing nlohmann_json::nlohmann_json GTest::gmock GTest::gtest_main)
target_compile_definitions(rvx_platform_tests PRIVATE
  RVX_FAKE_BROWSER_WINDOW="${RVX_TEST_PATH_PREFIX}$<TARGET_FILE:rvx-fake-browser-window>"
  RVX_BROWSER_RECORDER="${RVX_TEST_PATH_PREFIX}$<TARGET_FILE:rvx-argv-recorder>")
add_dependencies(rvx_platform_tests rvx-fake-browser-window rvx-argv-recorder)
# Every test that opens or closes windows of Chrome's class takes the lock.
gtest_discover_tests(rvx_platform_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                     PROPERTIES RESOURCE_LOCK caption_windows TIMEOUT 120)
