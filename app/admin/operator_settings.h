#pragma once
// What the operator consoles share with the server: the typed confirmation phrases, which guard against
// a slip of the hand and are no secrets (the server still checks the admin session), and the review
// account's number that prefills the review seeding console.
namespace vorlen::admin {

inline constexpr char kReviewSeedPhrase[] = "CONFIRM_REVIEW_DEMO_SEEDING";
inline constexpr char kBalanceCreditPhrase[] = "CONFIRM_USER_BALANCE_CREDIT_NOW";
inline constexpr char kReviewAccountPhone[] = "13800000088";

}  // namespace vorlen::admin
