#pragma once
// Mutations of a valid file: bit flips, boundary values written over bytes and 16/32-bit fields, bytes
// inserted or removed, a block repeated, and truncation. A fixed seed gives the same sequence every run.
#include <cstdint>
#include <random>
#include <vector>

namespace fuzz {

class Mutator {
 public:
  explicit Mutator(std::uint64_t seed) : rng_(seed) {}
  // One to four mutations of the seed file.
  [[nodiscard]] std::vector<std::uint8_t> Mutate(const std::vector<std::uint8_t>& seed);

 private:
  size_t Below(size_t n) { return n ? std::uniform_int_distribution<size_t>(0, n - 1)(rng_) : 0; }
  void MutateOnce(std::vector<std::uint8_t>& data);
  std::mt19937_64 rng_;
};

}  // namespace fuzz
