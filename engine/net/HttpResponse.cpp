/*
 * Falls back to a static empty tag, keeping the reference valid.
 */
#include "engine/net/HttpResponse.hpp"

namespace lumi {

const std::string& HttpResponse::getTag() const {
    static const std::string kNoTag;
    return m_request ? m_request->getTag() : kNoTag;
}

}  // namespace lumi
