apva_benchmark(bench_livery_scan ${CMAKE_CURRENT_LIST_DIR}/livery_scan.cpp DEPS apva_liveries)
