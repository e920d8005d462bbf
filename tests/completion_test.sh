#!/bin/bash
# The bash completion of mirdan: commands, options and file names where each is taken. The
# helpers of the bash-completion package are stood in for, so that the test runs without it:
# _init_completion as it reads the words (without -s's split at "="), _filedir as FILES.
#   bash tests/completion_test.sh doc/mirdan.bash-completion
_init_completion() { cur=${COMP_WORDS[COMP_CWORD]}; prev=${COMP_WORDS[COMP_CWORD-1]}; words=("${COMP_WORDS[@]}"); cword=$COMP_CWORD; }
_filedir() { COMPREPLY=(FILES); }
compopt() { :; }
source "$1" || exit 1

failures=0
expect() {
    local want=$1
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMPREPLY=()
    _mirdan
    if [[ "${COMPREPLY[*]}" != "$want" ]]; then
        echo "completing [$*]: got [${COMPREPLY[*]}], want [$want]"
        failures=$((failures + 1))
    fi
}

expect "find index notes --help --version" mirdan ""
expect "find" mirdan f
expect "--cross= --candidates --count --color=" mirdan find --c
expect "auto always never" mirdan find --color ""
expect "always" mirdan find --color=al
expect "FILES" mirdan find -f ""
expect "FILES" mirdan find --cross ""
expect "" mirdan find -e ""
expect "FILES" mirdan find queen ""
expect "--check --help" mirdan index -
expect "FILES" mirdan index ""
expect "--json" mirdan notes --j
expect "FILES" mirdan notes ""
exit $((failures != 0))
