/*
 * Names the method: POST for Post, GET for anything else.
 */
#include "engine/net/HttpRequest.hpp"

namespace lumi {

const char* HttpRequest::getMethodName() const { return m_method == Method::Post ? "POST" : "GET"; }

}  // namespace lumi
