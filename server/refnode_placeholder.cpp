// Reference main node: request log, config, endpoints (filled in by the node sources).
namespace zq::refnode {}
