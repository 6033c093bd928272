// GMime's declarations, with every GMime and GObject function the mail
// module calls turned into a call through the address gmimeSymbol looks up
// once at each place. A function missing here fails to link, since the
// program is not linked with either library. Only the mail module includes
// this header.
#pragma once
#include <gmime/gmime.h>

#include "core/namespaces.h"
#include "mail/gmimeLibrary.h"

// A call of NAME through the address looked up once at this place.
#define MAVRINO_GMIME_CALL(name)                                                  \
  ([]() {                                                                         \
    static const auto function =                                                  \
        reinterpret_cast<decltype(&::name)>(::mavrino::mail::gmimeSymbol(#name)); \
    return function;                                                              \
  }())

// clang-format off
#define g_mime_charset_iconv_name MAVRINO_GMIME_CALL(g_mime_charset_iconv_name)
// Each name becomes an object-like macro that yields a function pointer, so calls keep their usual
// form. The preprocessor does not expand a macro again inside its own expansion, so
// `&::g_mime_charset_iconv_name` still means GMime's declaration, which gives the pointer its
// type. These lines must follow the include of gmime.h, or they would rewrite the declarations
// themselves.
#define g_mime_content_disposition_is_attachment MAVRINO_GMIME_CALL(g_mime_content_disposition_is_attachment)
#define g_mime_content_type_get_mime_type MAVRINO_GMIME_CALL(g_mime_content_type_get_mime_type)
#define g_mime_content_type_get_parameter MAVRINO_GMIME_CALL(g_mime_content_type_get_parameter)
#define g_mime_data_wrapper_get_stream MAVRINO_GMIME_CALL(g_mime_data_wrapper_get_stream)
// base64Decoded hands over the whole text in one step and cuts its buffer to the count returned:
// for "YQ==" it allocates 4 * 3 / 4 + 4 = 7 bytes and keeps 1.
#define g_mime_encoding_base64_decode_step MAVRINO_GMIME_CALL(g_mime_encoding_base64_decode_step)
#define g_mime_encoding_flush MAVRINO_GMIME_CALL(g_mime_encoding_flush)
// Sets up a decoder's state, so it comes before the first g_mime_encoding_step;
// g_mime_encoding_flush takes the last input and ends the run, and g_mime_encoding_outlen bounds
// the output for a given input length.
#define g_mime_encoding_init_decode MAVRINO_GMIME_CALL(g_mime_encoding_init_decode)
#define g_mime_encoding_outlen MAVRINO_GMIME_CALL(g_mime_encoding_outlen)
#define g_mime_encoding_step MAVRINO_GMIME_CALL(g_mime_encoding_step)
#define g_mime_header_get_name MAVRINO_GMIME_CALL(g_mime_header_get_name)
#define g_mime_header_get_raw_value MAVRINO_GMIME_CALL(g_mime_header_get_raw_value)
#define g_mime_header_list_get_count MAVRINO_GMIME_CALL(g_mime_header_list_get_count)
#define g_mime_header_list_get_header_at MAVRINO_GMIME_CALL(g_mime_header_list_get_header_at)
#define g_mime_init MAVRINO_GMIME_CALL(g_mime_init)
#define g_mime_message_part_get_message MAVRINO_GMIME_CALL(g_mime_message_part_get_message)
// The _get_type names need a lookup even where no caller spells them: GMime's cast and check
// macros, such as GMIME_IS_MESSAGE_PART, expand to them.
#define g_mime_message_part_get_type MAVRINO_GMIME_CALL(g_mime_message_part_get_type)
#define g_mime_multipart_get_boundary MAVRINO_GMIME_CALL(g_mime_multipart_get_boundary)
#define g_mime_multipart_get_count MAVRINO_GMIME_CALL(g_mime_multipart_get_count)
#define g_mime_multipart_get_part MAVRINO_GMIME_CALL(g_mime_multipart_get_part)
#define g_mime_multipart_get_prologue MAVRINO_GMIME_CALL(g_mime_multipart_get_prologue)
#define g_mime_multipart_get_type MAVRINO_GMIME_CALL(g_mime_multipart_get_type)
#define g_mime_object_get_content_disposition MAVRINO_GMIME_CALL(g_mime_object_get_content_disposition)
#define g_mime_object_get_content_type MAVRINO_GMIME_CALL(g_mime_object_get_content_type)
#define g_mime_object_get_header MAVRINO_GMIME_CALL(g_mime_object_get_header)
#define g_mime_object_get_header_list MAVRINO_GMIME_CALL(g_mime_object_get_header_list)
#define g_mime_object_get_type MAVRINO_GMIME_CALL(g_mime_object_get_type)
// The caller owns the message returned and releases it with g_object_unref; a part got from
// g_mime_multipart_get_part is only borrowed from its multipart.
#define g_mime_parser_construct_message MAVRINO_GMIME_CALL(g_mime_parser_construct_message)
#define g_mime_parser_new_with_stream MAVRINO_GMIME_CALL(g_mime_parser_new_with_stream)
#define g_mime_parser_options_new MAVRINO_GMIME_CALL(g_mime_parser_options_new)
// GMime copies the names, so decodeOptions can pass a null-ended array that lives on its stack.
#define g_mime_parser_options_set_fallback_charsets MAVRINO_GMIME_CALL(g_mime_parser_options_set_fallback_charsets)
#define g_mime_parser_set_format MAVRINO_GMIME_CALL(g_mime_parser_set_format)
#define g_mime_part_get_content MAVRINO_GMIME_CALL(g_mime_part_get_content)
#define g_mime_part_get_content_encoding MAVRINO_GMIME_CALL(g_mime_part_get_content_encoding)
#define g_mime_part_get_filename MAVRINO_GMIME_CALL(g_mime_part_get_filename)
#define g_mime_part_get_type MAVRINO_GMIME_CALL(g_mime_part_get_type)
#define g_mime_stream_get_type MAVRINO_GMIME_CALL(g_mime_stream_get_type)
#define g_mime_stream_mem_get_type MAVRINO_GMIME_CALL(g_mime_stream_mem_get_type)
#define g_mime_stream_mem_new_with_buffer MAVRINO_GMIME_CALL(g_mime_stream_mem_new_with_buffer)
// Works on the caller's own array, where g_mime_stream_mem_new_with_buffer copies its bytes;
// g_mime_stream_mem_set_owner decides whether the stream frees that array.
#define g_mime_stream_mem_new_with_byte_array MAVRINO_GMIME_CALL(g_mime_stream_mem_new_with_byte_array)
#define g_mime_stream_mem_set_owner MAVRINO_GMIME_CALL(g_mime_stream_mem_set_owner)
#define g_mime_stream_read MAVRINO_GMIME_CALL(g_mime_stream_read)
#define g_mime_stream_reset MAVRINO_GMIME_CALL(g_mime_stream_reset)
#define g_mime_utils_header_decode_date MAVRINO_GMIME_CALL(g_mime_utils_header_decode_date)
// The string returned belongs to the caller. appendDecoded frees it with g_free, which is GLib's
// and not GObject's, and so has no line here.
#define g_mime_utils_header_decode_text MAVRINO_GMIME_CALL(g_mime_utils_header_decode_text)
#define g_object_unref MAVRINO_GMIME_CALL(g_object_unref)
// Reached through GObject's type macros: G_TYPE_CHECK_INSTANCE_CAST expands to this call, and the
// instance checks to the next one.
#define g_type_check_instance_cast MAVRINO_GMIME_CALL(g_type_check_instance_cast)
#define g_type_check_instance_is_a MAVRINO_GMIME_CALL(g_type_check_instance_is_a)
// clang-format on
