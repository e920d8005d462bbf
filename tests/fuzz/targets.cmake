# The fuzz targets, each as name:subsystems. A target links those subsystems' libraries and
# sees their include roots, as a test program of them does; the layering test reads it too.
set(MIRDAN_FUZZ_TARGETS
    text_reader:files
    index_round_trip:index
    index_readers:associations,search
    note_records:review
    command_loop:command_loop
    text_classifier:index
    one_walk_search:search
    text_layout:terminal,files)
