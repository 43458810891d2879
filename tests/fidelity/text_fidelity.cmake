# LibreOffice reads the same text from every corpus document before and after
# the text steps. Skipped (77) without the shared corpus or soffice.
add_test(NAME text_fidelity
  COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/text_fidelity.py
    $<TARGET_FILE:vellumora-cli> ${CMAKE_SOURCE_DIR}/../shared)
set_tests_properties(text_fidelity PROPERTIES
  LABELS interop SKIP_RETURN_CODE 77 TIMEOUT 1800)
