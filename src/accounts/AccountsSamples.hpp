#pragma once
// The account screens for `scripts/snapshot` and the golden-image tests: the landing sign-in
// screen ("new-login") and the sign-in form telling that the user name is missing
// ("login-form-validation").

namespace tavlin {

void registerAccountsSamples();

}  // namespace tavlin
