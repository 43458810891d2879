# Accepting and rejecting all revisions reads as LibreOffice's own accept and
# reject over the corpus documents with revisions. Skipped (77) without the
# shared corpus or soffice.
add_test(NAME revisions_fidelity
  COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/revisions_fidelity.py
    $<TARGET_FILE:vellumora-cli> ${CMAKE_SOURCE_DIR}/../shared)
set_tests_properties(revisions_fidelity PROPERTIES
  LABELS interop SKIP_RETURN_CODE 77 TIMEOUT 1800)
