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
  reload_keeps_top_line
  blocks_render_solid
  select_all_copy
  f5_without_file
  esc_closes
  window_commands
  about_dialog
  viewed_file_unchanged
)

# The cases of tests/wine/dialogs_e2e_test.cpp: many checks per program start.
set(QL_DIALOG_E2E_CASES
  recent_files_dialog
  file_info_dialog
)
