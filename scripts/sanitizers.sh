# The sanitizers' settings of the test command and the fuzz runs, sourced:
# leaks reported, undefined behaviour fatal, Qt's own leaks suppressed.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$top/scripts/lsan.supp:print_suppressions=0
