# Every step type over the public corpus and a generated set; the outputs must
# match the digests recorded in engine_outputs.json. Skipped (77) without the
# corpus or python3. No LibreOffice: quick enough to run between edits.
if(VELLUMORA_BUILD_BENCH)
  add_test(NAME engine_outputs
    COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/engine_outputs.sh
      $<TARGET_FILE:vellumora-cli> $<TARGET_FILE:vellumora-gen-docs>
      ${CMAKE_SOURCE_DIR}/../shared/corpus/public)
  set_tests_properties(engine_outputs PROPERTIES
    LABELS "fidelity;quick" SKIP_RETURN_CODE 77 TIMEOUT 600)
endif()
