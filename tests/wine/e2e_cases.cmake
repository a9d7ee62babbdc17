# The end-to-end cases of tests/wine/e2e_test.cpp, one ctest entry each.
set(QL_E2E_CASES
  empty_document
  shows_nfo_bytes
  missing_file
  overlong_path
  locked_file
  sample_styles
  corpus_styles
  utf16_file
  utf8_scroll_width
  reload_keeps_top_line
  blocks_render_solid
  select_all_copy
  f5_without_file
  esc_closes
  window_commands
  about_dialog
  viewed_file_unchanged
  huge_files_keep_document
)

# What the viewer draws (tests/wine/render_e2e.cpp), one ctest entry each.
set(QL_RENDER_CASES
  grid_terminal
  grid_courier
  blocks_and_frames
  encodings
  first_start
)
foreach(case ${QL_RENDER_CASES})
  add_test(NAME render_${case} COMMAND ${QL_WINE_RUN} ${QL_WIN_BUILD_DIR}/tests/render_e2e.exe ${case}
    ${QL_WIN_BUILD_DIR}/QUARTZLOOM.exe ${CMAKE_SOURCE_DIR}/../shared/corpus ${CMAKE_BINARY_DIR}/e2e)
  set_tests_properties(render_${case} PROPERTIES LABELS wine RESOURCE_LOCK wine_display TIMEOUT 300)
endforeach()

# The cases of tests/wine/dialogs_e2e_test.cpp: many checks per program start.
set(QL_DIALOG_E2E_CASES
  recent_files_dialog
  file_info_dialog
)
