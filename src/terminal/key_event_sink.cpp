#include "key_event_sink.h"

void emit(event_sink& sink, const key_event& event)
{
    if (sink.count < sink.capacity)
        sink.out[sink.count++] = event;
}

void emit_code(event_sink& sink, unsigned char code)
{
    emit(sink, key_event{key_codes, 1, {code, 0}, 0});
}

void emit_extended(event_sink& sink, unsigned char prefix, unsigned char code)
{
    emit(sink, key_event{key_codes, 2, {prefix, code}, 0});
}

// A key the console gives no code for with this modifier gives nothing.
void emit_named(event_sink& sink, named_key key, key_modifier modifier)
{
    extended_code code = extended_key_code(key, modifier);
    if (code.code != 0)
        emit_extended(sink, code.prefix, code.code);
}

void emit_function_key(event_sink& sink, int number, key_modifier modifier)  // F1 is 1
{
    emit_named(sink, static_cast<named_key>(named_f1 + number - 1), modifier);
}

void emit_character(event_sink& sink, unsigned int code_point)
{
    emit(sink, key_event{key_character, 0, {0, 0}, code_point});
}

void emit_invalid(event_sink& sink)
{
    emit_code(sink, '?');
}

void emit_gbk(event_sink& sink, unsigned char lead, unsigned char trail)
{
    emit(sink, key_event{key_gbk_bytes, 2, {lead, trail}, 0});
}

// A byte that stands for a key by itself, as the console reports that key.
void emit_plain_byte(event_sink& sink, unsigned char byte)
{
    switch (byte) {
    case 0x0D:
        emit_code(sink, key_enter);
        break;
    case 0x0A:
        emit_code(sink, key_ctrl_enter);  // Ctrl+J, and Ctrl+Enter where the terminal sends LF
        break;
    case 0x7F:
    case 0x08:
        emit_code(sink, key_backspace);  // Backspace, whichever byte the terminal uses for it
        break;
    case 0x00:
        emit_extended(
            sink, key_ctrl_at.prefix, key_ctrl_at.code);  // an extended key on the console
        break;
    default:
        emit_code(sink, byte);
        break;
    }
}
