/*
 * Reads the fields in one pass: a semicolon starts the next field, a colon mutes digits until
 * then.
 */
#include "csi_parameters.h"

namespace {

constexpr int parameter_limit = 1000000;

}  // namespace

parameters parse_parameters(const unsigned char* bytes, int length)
{
    parameters result = {{0, 0, 0, 0}, 0, true};
    bool in_sub_parameter = false;
    if (length > 0)
        result.count = 1;
    for (int i = 0; i < length; i++) {
        unsigned char byte = bytes[i];
        if (byte == ';') {
            result.count++;
            in_sub_parameter = false;
        } else if (byte == ':') {
            in_sub_parameter = true;
        } else if (byte >= '0' && byte <= '9') {
            int field = result.count - 1;
            // Fields past the array are still counted, so count can exceed max_parameters.
            if (in_sub_parameter || field >= max_parameters)
                continue;
            int& value = result.values[field];
            // Checked before multiplying: the largest result is 999999 * 10 + 9 = 9999999, which
            // cannot overflow; further digits are dropped.
            if (value < parameter_limit)
                value = value * 10 + (byte - '0');
        } else {
            result.plain = false;
        }
    }
    return result;
}
