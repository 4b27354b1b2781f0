# The clip editor, the properties window and the about window with the keyboard and a screen reader.
kv_add_gtest(editor_windows_access_tests polish
  ${CMAKE_SOURCE_DIR}/tests/fakes/qt_app_env.cpp
  editor_access_test.cpp
  info_access_test.cpp)
target_link_libraries(editor_windows_access_tests PRIVATE kv_editor kv_info Qt6::Test)

# No caption of those windows is cut, at 100 % and at 150 %.
foreach(scale 100 150)
  kv_add_gtest(editor_windows_caption_fit_${scale}_tests polish
    ${CMAKE_SOURCE_DIR}/tests/fakes/qt_app_env.cpp
    editor_caption_fit_test.cpp
    info_caption_fit_test.cpp)
  target_link_libraries(editor_windows_caption_fit_${scale}_tests PRIVATE kv_editor kv_info Qt6::Test)
endforeach()
target_compile_definitions(editor_windows_caption_fit_150_tests PRIVATE KV_SCALE_FACTOR="1.5")
