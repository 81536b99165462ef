apva_benchmark(bench_stand_file ${CMAKE_CURRENT_LIST_DIR}/stand_file.cpp DEPS apva_parking pugixml::pugixml)
