#pragma once
// Getting access to published products on the stand-in: the product search, an author taking the own
// product into the learning list, readers' access requests and the author's review of them, seats
// granted by the author, and the reader's learning list. Only a product's author reviews its requests,
// lists or grants its seats; every change reaches the affected account's notifications and socialize
// stream (stand_in_social.h holds the data).
namespace vorlen::standin {

class Server;

void registerAccessEndpoints(Server& server);

}  // namespace vorlen::standin
