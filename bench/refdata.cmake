apva_benchmark(bench_refdata ${CMAKE_CURRENT_LIST_DIR}/refdata.cpp DEPS apva_refdata pugixml::pugixml)
