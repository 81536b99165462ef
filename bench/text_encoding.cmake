apva_benchmark(bench_text_encoding ${CMAKE_CURRENT_LIST_DIR}/text_encoding.cpp DEPS apva_foundation)
