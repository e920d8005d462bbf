/*
 * Sends buffered output to its stream and settles whether a run uses colour.
 */
#include "command_line/output.hpp"


namespace mirdan::command_line {

bool Output::flush() {
    if (error_ == 0 && !buffer_.empty()) error_ = stream_.put(buffer_);
    // Emptied even after a failure, so the same bytes are not tried again.
    buffer_.clear();
    return error_ == 0;
}

bool use_colour(ColorChoice choice, const Surroundings& surroundings) {
    switch (choice) {
    case ColorChoice::always: return true;
    case ColorChoice::never: return false;
    case ColorChoice::automatic: break;
    }
    return surroundings.output_is_terminal && surroundings.no_color.empty() && surroundings.term != "dumb";
}


}  // namespace mirdan::command_line
