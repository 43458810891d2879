# remove_automatic_numbering over the public corpus and the small documents of
# numbering/, judged by LibreOffice's text and PDF exports; skipped (77)
# without the corpus, soffice or pdftotext.
add_test(NAME numbering_fidelity
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/numbering_fidelity.sh
    $<TARGET_FILE:vellumora-cli> ${CMAKE_SOURCE_DIR}/../shared/corpus/public
    ${CMAKE_CURRENT_LIST_DIR}/numbering)
set_tests_properties(numbering_fidelity PROPERTIES
  LABELS fidelity SKIP_RETURN_CODE 77 TIMEOUT 900)
