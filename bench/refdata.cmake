apva_benchmark(bench_refdata ${CMAKE_CURRENT_LIST_DIR}/refdata.cpp DEPS apva_refdata pugixml::pugixml)
# The shipped reference data base, scrambled and packed as the download stand-in serves it.
add_dependencies(bench_refdata apva_download_data)
target_compile_definitions(bench_refdata PRIVATE APVA_DOWNLOADS_DIR="${APVA_DOWNLOADS_DIR}")
