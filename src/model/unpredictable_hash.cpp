#include "model/unpredictable_hash.h"

#include <algorithm>
#include <cstring>
#include <random>

namespace rollcard {

namespace {

std::uint64_t RunSeed() {
  static const std::uint64_t seed = [] {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
  }();
  return seed;
}

}  // namespace

std::size_t UnpredictableHash::operator()(std::uint64_t key) const {
  std::uint64_t z = key + RunSeed() + 0x9e3779b97f4a7c15u;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
  return static_cast<std::size_t>(z ^ (z >> 31));
}

std::uint64_t HashText(std::string_view text) {
  const UnpredictableHash mix;
  std::uint64_t hash = mix(text.size());
  for (std::size_t offset = 0; offset < text.size(); offset += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + offset, std::min<std::size_t>(8, text.size() - offset));
    hash = mix(hash ^ word);
  }
  return hash;
}

}  // namespace rollcard
