apva_benchmark(bench_livery_matching ${CMAKE_CURRENT_LIST_DIR}/livery_matching.cpp DEPS apva_liveries)
