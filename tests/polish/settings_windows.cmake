# The profile editor, save-as, preferences, progress and countdown windows with the keyboard and a screen reader.
kv_add_gtest(settings_windows_polish_tests polish
  ${CMAKE_SOURCE_DIR}/tests/fakes/qt_app_env.cpp
  ${CMAKE_SOURCE_DIR}/tests/convert_ui/scripted_ff_converter.cpp
  profile_editor_access_test.cpp
  preferences_access_test.cpp
  progress_window_access_test.cpp
  shutdown_countdown_access_test.cpp)
target_link_libraries(settings_windows_polish_tests PRIVATE
  kv_profile_editor kv_preferences kv_convert kv_optionxml Qt6::Test)

# No caption of those windows is cut, at 100 % and at 150 %.
foreach(scale 100 150)
  kv_add_gtest(settings_caption_fit_${scale}_tests polish
    ${CMAKE_SOURCE_DIR}/tests/fakes/qt_app_env.cpp
    ${CMAKE_SOURCE_DIR}/tests/convert_ui/scripted_ff_converter.cpp
    profile_editor_caption_fit_test.cpp
    preferences_caption_fit_test.cpp
    progress_window_caption_fit_test.cpp
    shutdown_countdown_caption_fit_test.cpp)
  target_link_libraries(settings_caption_fit_${scale}_tests PRIVATE
    kv_profile_editor kv_preferences kv_convert kv_optionxml Qt6::Test)
endforeach()
target_compile_definitions(settings_caption_fit_150_tests PRIVATE KV_SCALE_FACTOR="1.5")
