# The text and revision steps over small documents of the kinds the public
# corpus lacks (official documents, list overrides, text boxes, fields,
# content controls, notes, tracked changes of every kind, East-Asian layout),
# written into the build folder at test time. Skipped (77) without soffice.
set(UNSEEN_DOCUMENTS ${CMAKE_CURRENT_BINARY_DIR}/unseen-documents)
add_test(NAME unseen_documents
  COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/make_unseen_documents.py ${UNSEEN_DOCUMENTS})
set_tests_properties(unseen_documents PROPERTIES
  LABELS interop FIXTURES_SETUP unseen_documents)
foreach(check text_fidelity revisions_fidelity)
  add_test(NAME ${check}_unseen
    COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/${check}.py
      $<TARGET_FILE:vellumora-cli> ${CMAKE_SOURCE_DIR}/../shared ${UNSEEN_DOCUMENTS})
  set_tests_properties(${check}_unseen PROPERTIES
    LABELS interop SKIP_RETURN_CODE 77 TIMEOUT 600 FIXTURES_REQUIRED unseen_documents)
endforeach()
