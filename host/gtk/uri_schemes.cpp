/*
 * Answers the web context's two custom URI schemes. A page request is checked against the
 * application's origin and then passed to the PageServer. A 200 result is wrapped in a WebKit
 * response whose input stream owns the served bytes, with a Content-Type header and an optional
 * Content-Security-Policy header. Any other status, or a foreign origin, ends the request with a
 * not-found error. Every asset request ends as not found.
 */
#include "host/gtk/uri_schemes.h"

#include <libsoup/soup.h>

#include <memory>
#include <string>
#include <vector>
#include <string_view>

#include "host/gtk/glib_ptr.h"
#include "host/gtk/gobject_ptr.h"
#include "host/gtk/page_call.h"

namespace host::gtk {

namespace {

// The precision-bounded format prints exactly the view's bytes, because a string_view need not end
// in a NUL.
void finish_not_found(WebKitURISchemeRequest* request, std::string_view what) {
    const GlibError error{g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "%.*s not found",
                                      static_cast<int>(what.size()), what.data())};
    webkit_uri_scheme_request_finish_error(request, error.get());
}

using Body = std::vector<std::uint8_t>;

// This is the free function of the GBytes: it takes back ownership of the heap vector, so the
// vector is deleted here when the bytes are finally released.
void free_body(gpointer body) { std::unique_ptr<Body> owned(static_cast<Body*>(body)); }

void answer_page_request(WebKitURISchemeRequest* request, gpointer data) {
    const auto& server = *static_cast<const PageServer*>(data);
    const std::string_view uri = webkit_uri_scheme_request_get_uri(request);
    const char* raw_path = webkit_uri_scheme_request_get_path(request);
    // A request without a path is served as the root "/".
    const std::string_view path = raw_path ? raw_path : "/";
    // Only the application's own origin is served.
    if (!uri.starts_with(kPageOrigin)) {
        finish_not_found(request, uri);
        return;
    }
    PageResponse response = server.serve(path);
    // Any status other than 200, not only 404, becomes a not-found error that names the path.
    if (response.status != 200) {
        finish_not_found(request, path);
        return;
    }
    // The length is read before the body is moved out of the response.
    const auto length = static_cast<gint64>(response.body.size());
    // The body moves into a GBytes that frees it with the stream.
    auto body = std::make_unique<Body>(std::move(response.body));
    const GlibBytes bytes{g_bytes_new_with_free_func(body->data(), body->size(), free_body, body.get())};
    // Ownership passes to free_body only once the GBytes holds the pointer, so the vector is never
    // freed twice or leaked.
    body.release();
    auto stream = GObjectPtr<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(bytes.get()));

    auto answer = GObjectPtr<WebKitURISchemeResponse>::adopt(
        webkit_uri_scheme_response_new(stream.get(), length));
    webkit_uri_scheme_response_set_status(answer.get(), 200, nullptr);
    webkit_uri_scheme_response_set_content_type(answer.get(), response.content_type.c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Type", response.content_type.c_str());
    if (response.content_security_policy)
        soup_message_headers_append(headers, "Content-Security-Policy",
                                    response.content_security_policy->c_str());
    // The response takes the headers over.
    webkit_uri_scheme_response_set_http_headers(answer.get(), headers);
    webkit_uri_scheme_request_finish_with_response(request, answer.get());
}

void answer_asset_request(WebKitURISchemeRequest* request, gpointer) {
    const char* path = webkit_uri_scheme_request_get_path(request);
    finish_not_found(request, path ? path : "");
}

}  // namespace

// The server goes in as plain user data with no destroy notify, so the context only points at it.
// The const_cast fits the gpointer parameter, and the handler reads it back as const.
void register_page_schemes(WebKitWebContext* context, const PageServer& server) {
    webkit_web_context_register_uri_scheme(context, kPageScheme, answer_page_request,
                                           const_cast<PageServer*>(&server), nullptr);
    webkit_web_context_register_uri_scheme(context, kAssetScheme, answer_asset_request, nullptr,
                                           nullptr);
}

}  // namespace host::gtk
