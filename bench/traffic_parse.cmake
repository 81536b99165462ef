apva_benchmark(bench_traffic_parse ${CMAKE_CURRENT_LIST_DIR}/traffic_parse.cpp DEPS apva_livetraffic apva_engine)
